#pragma once
// Splitting an address into its parts, as the bookmark texts hold it
// (Windows-1252 bytes).

#include <QByteArray>

// Every part is emptied first. "://" ends the protocol; without it an
// address starting with "/" or "http:" counts as http and one starting with
// "mailto:" as mailto. The path runs from the first "/" after the protocol
// (query and fragment stay in it); user, password, host and port come from
// the text before it.
void SplitURL(const QByteArray& url, QByteArray& protocol, QByteArray& user, QByteArray& password,
              QByteArray& host, QByteArray& port, QByteArray& path);

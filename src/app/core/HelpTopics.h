#pragma once
// Help topics. The help is a folder of HTML pages among the program's
// resources. A topic address names the help folder, "::/" and the path of a
// page inside it, such as HelpFilePath() + "::/Pages\\Deleting Item.html";
// callers build these addresses themselves, so they stay one text that can be
// handed around and stored.

#include <QString>

// The program's help folder: "help" in the resource folder. It stands where
// a topic address names its help file.
QString HelpFilePath();

struct THelpTopic {
    QString HelpFolder; // empty when the address names none
    QString PagePath;   // as given, backslashes and all
};

// Splits a topic address at its "::/". An address without one is a page path
// alone; "::/Pages\\X.html" names no folder.
THelpTopic SplitHelpTopic(const QString& address);

// The file of the page below the help folder, each part of the page path
// (separated by "\\" or "/") matched without regard to letter case, as the
// help was written for a file system that ignores it. Empty when there is no
// such file or when the path would lead outside the help folder.
QString FindHelpPage(const QString& helpFolder, const QString& pagePath);

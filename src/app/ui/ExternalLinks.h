#pragma once
// Addresses the program hands to other programs: the web browsers and the
// desktop's handlers. Nothing that fails to open goes unsaid.

#include <QString>

// Opens a web or e-mail address outside the program (OpenURLExternal). When
// no program could be started for it, or it is no web or e-mail address, an
// error box names the address and says why. True when it was handed over.
bool OpenURLOutside(const QString& address);

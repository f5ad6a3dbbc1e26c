#pragma once
// The folder pictures of the program's image lists, shared by every tree
// that draws folders (the folder tree, the folder chooser, the notes tree).

#include <QPixmap>

// Folder icon 0..79 and marker picture 0..19 (marker 1..20); null pixmaps
// outside the range. Each list is loaded once, on first use.
QPixmap FolderIconPixmap(int index);
QPixmap MarkerPixmap(int index);

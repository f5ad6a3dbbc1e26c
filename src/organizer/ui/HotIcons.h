#pragma once
// The image list of hot icons that bookmarks are marked with: numbers 1 to
// 150, each a 16 x 16 picture (the list's column "Hot", the hot-icon menus
// and palette).

#include <QIcon>
#include <QPixmap>

constexpr int HotIconCount = 150;
constexpr int HotIconSize = 16;

// A null picture outside 1 to 150.
QPixmap HotIconPixmap(int number);
QIcon HotIcon(int number);

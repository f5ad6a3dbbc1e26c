#pragma once
// The pictures of the message boxes and small dialogs are compiled into the
// program's resources. The resources live in a static library, whose
// registration the linker drops unless something refers to it: every dialog
// that shows one of the pictures calls this first.

void EnsureDialogResources();

// Compiled with a core library's include path: must not build.
#include <QtWidgets/QWidget>
int LayeringProbe() { return 0; }

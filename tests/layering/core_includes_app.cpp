// Compiled with the include path of a library below the application: must
// not build.
#include "app/core/AppSettings.h"
int LayeringAppProbe() { return 0; }

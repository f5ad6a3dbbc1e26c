// Placed ahead of Qt's own headers on the include path of every core library.
#error "A core library must not include a QtWebEngineWidgets header; move this code to a ui folder."

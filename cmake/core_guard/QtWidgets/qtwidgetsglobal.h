// Placed ahead of Qt's own headers on the include path of every core library:
// core code must stay free of widgets so it can be tested without a display.
#error "A core library must not include a Qt Widgets header; move this code to a ui folder."

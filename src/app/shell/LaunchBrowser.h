#pragma once

#include <QString>

class QWidget;

// Opens `address` in the user's web browser through the desktop's opener (xdg-open), started
// with the address as its one argument, never through a shell. Addresses come from label files
// other people hand over, so only an absolute http or https address with a host and without
// white space or control characters is opened. Anything else starts nothing and shows "Error
// Launching Web Browser (22)" (EINVAL) over `parent`. Without an opener nothing is started and
// nothing shown; an opener that cannot be started shows the same message with the system's
// error number, or 0 when there is none. Returns true when the opener was started.
bool LaunchBrowser(QWidget* parent, const QString& address);

// Whether LaunchBrowser would hand `address` to the browser.
bool IsBrowsableAddress(const QString& address);

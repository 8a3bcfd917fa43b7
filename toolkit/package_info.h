#pragma once

#include <QString>

namespace toolkit {

// Version of this build of the application, as the update check compares it with the server's.
QString packageVersion();

} // namespace toolkit

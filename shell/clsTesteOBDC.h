// The connection test run before a session starts and before the posts' files are opened.
#pragma once

#include <QString>

class clsTesteOBDC {
public:
    // Opens and closes a connection on sConnect as given, within the session's time-outs (a
    // server that accepts and never answers fails the test in about that time). Never raises:
    // the outcome is the result and MsgErro (a password in the string is masked there).
    bool Connect(const QString& sConnect);

    QString MsgErro;
};

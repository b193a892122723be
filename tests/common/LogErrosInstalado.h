// The error log as the program installs it, for the tests that read what reaches it: installed
// while the object lives, the program's default (nothing installed) back when it goes.
#pragma once

#include "platform/Passo.h"
#include "shell/KV2004Mensagens.h"

namespace testsupport {

struct LogErrosInstalado {
    LogErrosInstalado() { KV2004RotinasBase::InstalaLogErros(); }
    ~LogErrosInstalado() {
        platform::setRegistoFalhas({});
        platform::setRegistoAvisos({});
    }
    LogErrosInstalado(const LogErrosInstalado&) = delete;
    LogErrosInstalado& operator=(const LogErrosInstalado&) = delete;
};

}  // namespace testsupport

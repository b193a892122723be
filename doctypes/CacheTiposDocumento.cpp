// The scoped cache of document-type rows: a chain of the live caches of this thread.
#include "doctypes/CacheTiposDocumento.h"

namespace {

thread_local CacheTiposDocumento* gUltima = nullptr;

}  // namespace

CacheTiposDocumento::CacheTiposDocumento(platform::Connection& cn) : cn_(&cn), anterior_(gUltima) { gUltima = this; }

CacheTiposDocumento::~CacheTiposDocumento() { gUltima = anterior_; }

CacheTiposDocumento* CacheTiposDocumento::Activa(const platform::Connection* cn) {
    // Caches are made and dropped in nested scopes: the chain is a stack, innermost first.
    for (CacheTiposDocumento* c = gUltima; c; c = c->anterior_)
        if (c->cn_ == cn) return c;
    return nullptr;
}

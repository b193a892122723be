// A scoped cache of document-type rows and of the default warehouse, for a run that loads the
// same few types for every document it posts while nothing changes them.
#pragma once

#include "platform/Db.h"
#include "platform/ScopedCache.h"

#include <map>
#include <optional>

// While one lives, the loads of a document type by its id on the same connection (in this
// thread) read the type's row, and the default warehouse a type without its own takes, from the
// database once and then from here. Made by a run that writes no document type and no
// warehouse; the loads made outside its life read the database as always.
class CacheTiposDocumento : public platform::ScopedCache<CacheTiposDocumento> {
public:
    explicit CacheTiposDocumento(platform::Connection& cn) : ScopedCache(cn) {}

    // The row of type id on cn: from the live cache of cn when it holds it; else read by ler
    // (which may raise), and kept when a cache of cn lives. An empty answer (no such type) is
    // never kept.
    template <class Ler>
    static std::optional<platform::Record> Linha(platform::Connection* cn, int id, Ler ler) {
        CacheTiposDocumento* c = active(cn);
        if (c) {
            const auto it = c->linhas_.find(id);
            if (it != c->linhas_.end()) return it->second;
        }
        std::optional<platform::Record> r = ler();
        if (c && r) c->linhas_[id] = *r;
        return r;
    }

    // The company's default warehouse on cn: from the live cache of cn when it read it; else
    // read by ler (which may raise), and kept when a cache of cn lives.
    template <class Ler>
    static int ArmazemPorDefeito(platform::Connection* cn, Ler ler) {
        CacheTiposDocumento* c = active(cn);
        if (c && c->armazem_) return *c->armazem_;
        const int id = ler();
        if (c) c->armazem_ = id;
        return id;
    }

private:
    std::map<int, platform::Record> linhas_;
    std::optional<int> armazem_;
};

// The report's table of contents: entries whose levels are separated by "\", each linked to the
// page where it was added.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace reports {

struct EntradaConteudo {
    QString Text;  // "A\B": entry B under entry A
    int Page = 0;  // the page it leads to, counted from 0
    QStringList Niveis() const { return Text.split('\\'); }
};

class Conteudos {
public:
    int Count() const { return static_cast<int>(entradas_.size()); }
    const EntradaConteudo& Item(int i) const { return entradas_.at(static_cast<size_t>(i)); }
    const std::vector<EntradaConteudo>& Entradas() const { return entradas_; }
    void Add(const QString& texto, int pagina) { entradas_.push_back({texto, pagina}); }
    void Clear() { entradas_.clear(); }

private:
    std::vector<EntradaConteudo> entradas_;
};

}  // namespace reports

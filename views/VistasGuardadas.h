// The saved views (grid layouts) of a window in table Layout: list, save, rewrite and delete the
// ones a user owns, on the view manager's own connection.
#pragma once

#include "platform/Db.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace views {

class VistasGuardadas {
public:
    // antigo: the older manager's rows (16-bit window numbers, no usage; the system's views,
    // owner "QNKV", listed beside the user's).
    explicit VistasGuardadas(bool antigo = false) : antigo_(antigo) {}

    // The window and usage the views belong to, and their owner's code as typed.
    qint32 IdForm = 0;
    short Uso = 0;
    QString Dono;

    // Opens the store's connection (the manager opens one of its own); raises platform::Failure.
    void Abre(const QString& ligacao, int tempoLigacao = 0, int tempoComando = 0);
    void Fecha() { cn_.close(); }

    // The owner's views of the window (all columns of Layout), in the order they were made.
    std::vector<platform::Record> Lista();
    // Rewrites view idLayout with the layout's bytes and name; false when it is not the owner's.
    bool Actualiza(qint32 idLayout, const QByteArray& layout, const QString& descricao);
    // Writes a new view of the owner; its id, the one the insert returns.
    qint32 Insere(const QByteArray& layout, const QString& descricao);
    // Deletes view idLayout; false when it is not the owner's.
    bool Elimina(qint32 idLayout);

private:
    // The owner's literal: the literal rule rewrites the code itself ("'" becomes "´"), so the
    // code written into a row is the one the conditions compare with.
    QString literalDono();
    QVariant idForm() const;

    bool antigo_;
    platform::Connection cn_;
};

}  // namespace views

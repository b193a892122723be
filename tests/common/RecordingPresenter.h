// A presenter for tests: records every message the engine asks to show and answers
// with preset replies.
#pragma once

#include "common/QtPrinters.h"
#include "shell/Presenter.h"

#include <QString>
#include <QVector>

namespace testsupport {

class RecordingPresenter : public shell::Presenter {
public:
    struct Entry {
        QString kind;  // "erro", "info", "msgbox", "ajuda", "lote"
        QString text;
        QString caption;
        int mode = 0;  // error mode, info kind or message box style
        long number = 0;
        QString description;
    };

    RecordingPresenter() { shell::setPresenter(this); }
    ~RecordingPresenter() override { shell::setPresenter(nullptr); }

    bool MostraErro(const QString& texto, int modo, const shell::ErrorInfo& erro) override {
        entries.append({QStringLiteral("erro"), texto, QString(), modo, erro.Number, erro.Description});
        if (!errorAnswers.isEmpty()) return errorAnswers.takeFirst();
        return errorAnswer;
    }
    bool MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId) override {
        entries.append({QStringLiteral("info"), mensagem, caption, tipo, helpId, QString()});
        return infoAnswer;
    }
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
        entries.append({QStringLiteral("msgbox"), texto, titulo, estilo, 0, QString()});
        return msgBoxAnswer;
    }
    void MostraAjuda(const QString& ficheiro, long topico) override {
        entries.append({QStringLiteral("ajuda"), ficheiro, QString(), 0, topico, QString()});
    }
    shell::RespostaLote EscolheLote(const shell::PedidoLote& pedido) override {
        entries.append({QStringLiteral("lote"), pedido.Designacao, QString(), 0, pedido.ID, QString()});
        pedidosLote.append(pedido);
        return respostaLote;
    }

    int count(const QString& kind) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind;
        return n;
    }
    QStringList texts(const QString& kind) const {
        QStringList t;
        for (const Entry& e : entries)
            if (e.kind == kind) t << e.text;
        return t;
    }

    QVector<Entry> entries;
    bool errorAnswer = false;
    // The error window's answers in turn (a retry, then a stop); errorAnswer once they are used up.
    QVector<bool> errorAnswers;
    // The batch dialog's requests, and its answer (a cancel unless a test scripts a batch).
    QVector<shell::PedidoLote> pedidosLote;
    shell::RespostaLote respostaLote;
    bool infoAnswer = false;
    int msgBoxAnswer = shell::vbOK;
};

}  // namespace testsupport

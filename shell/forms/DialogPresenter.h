// The presenter the program installs: the error window, the message dialog, message boxes
// and the desktop's help viewer.
#pragma once

#include "shell/Presenter.h"

#include <functional>

#include <QPointer>
#include <QUrl>
#include <QWidget>

class DialogPresenter : public shell::Presenter {
public:
    // Dialogs are owned by `janelaPrincipal` unless a caller names another window; without
    // one, by the active window, or by the program's main window when none is active.
    explicit DialogPresenter(QWidget* janelaPrincipal = nullptr) : janelaPrincipal_(janelaPrincipal) {}
    void setJanelaPrincipal(QWidget* janela) { janelaPrincipal_ = janela; }

    bool MostraErro(const QString& texto, int modo, const shell::ErrorInfo& erro) override;
    bool MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId) override;
    bool MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId, QObject* owner) override;
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override;
    void MostraAjuda(const QString& ficheiro, long topico) override;
    // Through the opener the catalogue's forms installed (setJanelaLote); a cancel without one.
    shell::RespostaLote EscolheLote(const shell::PedidoLote& pedido) override;

    // How a help page is handed to the desktop's viewer (tests record it instead).
    std::function<bool(const QUrl&)> abrirNoDesktop;

private:
    QWidget* dono() const;
    QPointer<QWidget> janelaPrincipal_;
};

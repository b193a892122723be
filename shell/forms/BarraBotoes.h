// The button bar of the working windows: a column of keyed buttons, each showing the large
// icon kept under its key (a button whose icon key has no picture shows its text only).
#pragma once

#include <QIcon>
#include <QMap>
#include <QString>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// Pictures by key, as the main window lends them to the button bars.
using ListaImagens = QMap<QString, QIcon>;

class BarraBotoes : public QWidget {
    Q_OBJECT
public:
    explicit BarraBotoes(QWidget* parent = nullptr);

    // Adds a button; its picture is the large icon iconKey (the button's own key when empty).
    QToolButton* addBotao(const QString& key, const QString& texto, const QString& iconKey = QString());
    QToolButton* botao(const QString& key) const;
    QStringList botoes() const;

    // The large icons, by key. Adding under a key already held fails (false), as removing a key
    // that is not held does; the buttons are refreshed either way.
    bool addIconeGrande(const QString& key, const QIcon& imagem);
    bool removeIconeGrande(const QString& key);
    bool temIconeGrande(const QString& key) const { return iconesGrandes_.contains(key); }
    QIcon iconeGrande(const QString& key) const { return iconesGrandes_.value(key); }
    QStringList iconesGrandes() const { return iconesGrandes_.keys(); }

    // Groups: a heading button (caption, tool tip) with its items under it; only the open
    // group's items show. A click on a heading opens its group and reports it.
    QToolButton* addGrupo(const QString& key, const QString& texto, const QString& dica = QString());
    // Adds an item to a group (as addBotao does, under the group's last item).
    QToolButton* addBotaoGrupo(const QString& grupo, const QString& key, const QString& texto,
                               const QString& iconKey = QString());
    QToolButton* grupo(const QString& key) const { return grupos_.value(key); }
    QStringList grupos() const { return ordemGrupos_; }
    // The group an item belongs to ("" for an item outside every group).
    QString grupoDoBotao(const QString& key) const { return grupoDoBotao_.value(key); }
    // Opens a group (its items show, the others' hide); an unknown key changes nothing.
    void setGrupoAberto(const QString& key);
    QString grupoAberto() const { return grupoAberto_; }

    // As wide as its widest button or heading, of every group (the closed ones' too), so that
    // the bar keeps its width whichever group is open and no caption is cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicado(const QString& key);
    void grupoClicado(const QString& key);

private:
    void refresca();

    QVBoxLayout* layout_;
    QMap<QString, QToolButton*> botoes_;
    QStringList ordem_;
    QMap<QString, QString> iconeDoBotao_;
    ListaImagens iconesGrandes_;
    QMap<QString, QToolButton*> grupos_;
    QStringList ordemGrupos_;
    QMap<QString, QString> grupoDoBotao_;
    QString grupoAberto_;
};

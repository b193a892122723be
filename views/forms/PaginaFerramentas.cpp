// The tab "F&erramentas" of the grid configuration dialog.
#include "views/forms/PaginaFerramentas.h"

#include "shell/KV2004Mensagens.h"
#include "shell/forms/KV2004CommonDlg.h"
#include "views/GrelhaLogo.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace views {

// Shows the SQL text of the grid handed to setGrelha and moves that grid's layout to and from
// files. Exportar and Importar only ask for a path; ExportarPara and ImportarDe do the work and
// can be called directly with one. Both pass the layout through the scratch layout of
// GrelhaLogo(), so a file is read there before the grid is touched. Without a grid both return
// false and show no message.
PaginaFerramentas::PaginaFerramentas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaginaFerramentas"));
    auto* rotulo = new QLabel(QStringLiteral(" Comando SQL de suporte á lista de dados"), this);
    txtSQL = new QPlainTextEdit(this);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    txtSQL->setReadOnly(true);
    txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btImportar = new QPushButton(QStringLiteral("Importar Configuração"), this);
    btImportar->setObjectName(QStringLiteral("btImportar"));
    btExportar = new QPushButton(QStringLiteral("Exportar Configuração"), this);
    btExportar->setObjectName(QStringLiteral("btExportar"));
    connect(btImportar, &QPushButton::clicked, this, &PaginaFerramentas::Importar);
    connect(btExportar, &QPushButton::clicked, this, &PaginaFerramentas::Exportar);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btImportar);
    botoes->addWidget(btExportar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(rotulo);
    l->addWidget(txtSQL);
    l->addLayout(botoes);
}

void PaginaFerramentas::setGrelha(ModeloGrelha* grelha) {
    grelha_ = grelha;
    // A null grid empties the text, so the SQL of an earlier grid does not stay on show.
    txtSQL->setPlainText(grelha ? grelha->SQL() : QString());
}

void PaginaFerramentas::Exportar() {
    QString caminho;
    if (KV2004RotinasBase::GravarFicheiroCFS(caminho, this)) ExportarPara(caminho);
}

void PaginaFerramentas::Importar() {
    QString caminho;
    if (KV2004RotinasBase::AbrirFicheiroCFS(caminho, this)) ImportarDe(caminho);
}

bool PaginaFerramentas::ExportarPara(const QString& caminho) {
    if (!grelha_) return false;
    // The layout goes through the scratch layout, as every layout file is written.
    LayoutGrelha& logo = GrelhaLogo();
    // The order matters: if the grid's layout does not load, the || stops before SaveLayoutFile
    // and no file is written. Either failure shows the same message.
    if (!logo.LoadLayoutString(grelha_->LayoutString()) || !logo.SaveLayoutFile(caminho)) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXPORTAR CONFIGURAÇÃO"), 0,
                                      {0, QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(caminho)});
        return false;
    }
    return true;
}

bool PaginaFerramentas::ImportarDe(const QString& caminho) {
    if (!grelha_) return false;
    // A file from outside: one that is not a layout of ours is refused, the grid unchanged.
    LayoutGrelha& logo = GrelhaLogo();
    QString motivo;
    // LoadLayoutFile supplies the reason shown to the user. Returning here, before vista exists,
    // is what keeps a refused file away from the grid.
    if (!logo.LoadLayoutFile(caminho, &motivo)) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO IMPORTAR CONFIGURAÇÃO"), 0, {0, motivo});
        return false;
    }
    // Applied as a stored view is: no SQL qualifier of the file reaches the grid.
    cls2004ViewGrelha vista;
    // The temporary view needs both its grid and its layout text before ConfiguraGrelha applies
    // the one to the other.
    vista.grelha = grelha_;
    vista.setStringLayout(logo.LayoutString());
    vista.ConfiguraGrelha();
    emit Importada();
    return true;
}

}  // namespace views

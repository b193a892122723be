// Velmora's entry point: installs the real windows and services and runs the start-up loop.
#include "app/ServicosMotor.h"
#include "app/TabelasEmpresa.h"
#include "catalogue/forms/frmLoteNumero.h"
#include "exchange/forms/FabricaJanelasTroca.h"
#include "reports/forms/frm07EMailAdress.h"
#include "reports/forms/frm07Export.h"
#include "shell/Principal.h"
#include "shell/forms/Arranque.h"
#include "shell/forms/DialogPresenter.h"
#include "shell/forms/frmLogin.h"
#include "views/GrelhaLogo.h"
#include "views/forms/ImpressoraGrelha.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    registaTabelasEmpresa();
    // Production documents post their stock through the production library.
    instalaServicosMotor();
    // Qt's own texts (context menus, standard buttons) in Portuguese, as the program's are.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    // Dialogs are owned by the active window: the main window once it is shown.
    DialogPresenter presenter;
    shell::setPresenter(&presenter);
    JanelasArranque janelas;
    ServicosArranque servicos;
    DialogoLoginReal login;
    setDialogoLogin(&login);
    FabricaJanelasTroca troca;
    setJanelasTroca(&troca);
    catalogue::forms::instalaJanelaLote();
    views::InstalaGrelhaLogo();
    reports::forms::frm07Export::Instala();
    views::InstalaImpressoraPredefinida();
    reports::forms::frm07EMailAdress::Instala();
    Principal::Instala(&janelas, &servicos);
    Principal::Main();
    return app.exec();
}

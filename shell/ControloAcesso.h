// The login's engine: its own connection to the company database, the user check against
// table Users with the repairs of older Users tables, the attempt counter and the working date.
// The login window only fills the typed texts, calls Entrar and shows the outcome.
#pragma once

#include "platform/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The company's data, read from table Empresa when the login opens.
struct DadosEmpresa {
    QString DesignacaoEmpresa;
    QString ContribuinteEmpresa;
    QString EnderecoEmpresa;
    QString CPostalEmpresa;
    short MoedaBaseEmpresa = 0;  // 1 escudo, 2 euro
};

class ControloAcesso {
public:
    enum class Resultado {
        Admitido,    // the user of the session is filled; Ok is true
        Recusado,    // "Utilizador inválido!" was shown; try again
        Esgotado,    // the last attempt failed: "Esgotou o número de tentativas." was shown
        FalhaGeral,  // the Users table could not be repaired: only leaving is left
        BaseIlegivel,  // the company database could not be read (no connection, not a database,
                       // no Users table or one without the columns of the check): logged, only
                       // leaving is left
        EsquemaRecusado,  // the database is of a newer program, or its upgrade failed (rolled
                          // back): shown and logged, TextoErro for the error line; only leaving
                          // is left
    };

    // The failure of a company database that cannot be read as one.
    struct FalhaBaseIlegivel : platform::Failure {
        using platform::Failure::Failure;
    };

    // The title of the login's message boxes and the text of its error line.
    static const QString TituloMensagens;
    static const QString TextoFalhaGeral;
    // What the login says when it corrects a wrong working date.
    static const QString TextoDataInvalida;
    // The years a working date may have: a year outside is a slip of the keyboard (99999999
    // would otherwise give the year 9999).
    static constexpr int AnoMinimoTrabalho = 1900;
    static constexpr int AnoMaximoTrabalho = 2099;
    static const QString TextoBaseIlegivel;
    static const QString TextoBaseMaisRecente;
    static const QString TextoFalhaActualizacao;
    static constexpr short MaximoTentativas = 3;

    ControloAcesso() = default;
    ~ControloAcesso();
    ControloAcesso(const ControloAcesso&) = delete;
    ControloAcesso& operator=(const ControloAcesso&) = delete;

    // Opens the connection on the company connection string with the session's time-outs (a
    // connection that does not open makes the checks fail), sets the alternative connection string and the SQL
    // dialect, reads the company data and sets the main window's caption and euro picture.
    // Each step goes on when the one before failed.
    void Abrir();

    // "&Entrar": checks the user, brings the company database to the program's schema version
    // (schema::upgradeCompanyDatabase: the upgrades it lacks, once, in one transaction; a database
    // of a newer program is refused), sets the working date from a "dd-MM-yyyy" text when valid,
    // counts a failed check and shows its message.
    Resultado Entrar(const QString& utilizador, const QString& senha, const QString& data);
    // "&Abandonar".
    void Abandonar() { Ok = false; }
    // Closes and drops the connection; failures are ignored.
    void Fechar();

    // The user check: fills the user of the session from the row of the typed code and answers
    // whether code and password match and the level could be read. Adds the rights column or
    // the margin columns that an older Users table lacks (a column another program added
    // meanwhile counts as added); a failing repair is rolled back and raised to the caller. A
    // database that cannot be read as a company's raises FalhaBaseIlegivel. Every other failure
    // answers False.
    bool ValidaUtilizador(const QString& utilizador, const QString& senha);

    // Checks and completes the date box's "dd-MM-yyyy" text as KV2004RotinasBase::ValidaData
    // does, and refuses in the same way a year outside the working years: the year becomes
    // today's. False when the text was wrong (and has been changed).
    static bool ValidaDataTrabalho(QString& data);

    // The working date spelt by characters 1-2, 4-5 and 7-10 of the date box, out-of-range
    // days and months carrying over. Raises Failure when the text spells no date.
    static QDate DataDoTexto(const QString& data);

    // True only after a successful check.
    bool Ok = false;
    // Failed checks since the login opened.
    short Tentativas = 0;
    // The schema upgrades the last admitted login ran (0 when the database was up to date).
    int ActualizacoesFeitas = 0;
    // The error line's text of the last EsquemaRecusado.
    QString TextoErro;
    DadosEmpresa Empresa;

    platform::Connection& Ligacao() { return cn_; }

    // Grants every user rights 1 to 350 (the rights column of an older table, just added);
    // answers the rows changed.
    static long long PreenchePermissoes(platform::Connection& cn);

private:
    // Adds the rights column and grants every user rights 1 to 350, in one transaction;
    // answers the rows the grant changed.
    long long CriaPermissoes();
    // Adds the margin columns the table lacks, each on its own, in one transaction.
    void CriaMargens(const QStringList& colunas);
    void LerEmpresa();
    // The schema step of Entrar: false (shown, logged, TextoErro set) when the database is refused.
    bool ActualizaEsquema();

    platform::Connection cn_;
};

// The document manager's settings for the session: temporary folder, options, folders and
// long parameters kept in the document manager's own database.
#pragma once

#include "config/MargensUtilizador.h"
#include "platform/Db.h"

#include <QString>
#include <array>

class cls2004ListaCfg;

class clsTreskCfgBase : public MargensUtilizador {
public:
    // Index 1..10; another index reads "" and is not written.
    QString ParametroBIG(short Index) const;
    void setParametroBIG(short Index, const QString& vData);

    bool Eliminar = false;
    short DiasTresk = 0;
    short Autorizacao = 0;
    bool Compactar = false;
    QString PastaTmp;
    // The program folder, followed by a separator and PastaTmp when PastaTmp is not blank.
    QString ArquivoTmp() const;
    bool CodigoClassificacao = false;
    bool CodigoPastas = false;
    bool CodigoSeparadores = false;
    // List settings that receive the decimals at the end of a load; not owned, may be null.
    void setCfgLista(cls2004ListaCfg* vData) { cfgLista_ = vData; }
    QString DirImagens;
    QString DirFiles;
    QString PrFinFormato;
    QString VendasFormato;
    QString PvpFormato;
    QString VendasOutras;
    QString VendasEuros;
    QString VendasEscudos;
    QString PercentagemFormato;
    QString PrFinOutras;
    QString PrFinEscudos;
    QString PRFinEuros;
    QString PVPOutras;
    QString PVPEuros;
    QString PVPEscudos;
    // The print margins (BottomMargin, TopMargin, RightMargin, LeftMargin) are the session user's.
    // Connection string of the document manager's database.
    QString AdoConnection;
    QString QuantidadeFormato;
    QString PesoFormato;
    // Today's date as 'yyyy-MM-dd'.
    QString PmcData() const;
    // Always empty.
    QString LigacaoCTB() const { return QString(); }

    // Loads the settings from the document manager's database (clsTreskCfgBaseLoad.cpp).
    // Saving them and drawing the report sequence number sit beside it in files of their own.
    // None of the three raises: each reports its own failures.
    void LoadConfig();
    // Writes ConfigParam back in one transaction (the ten parameters are left alone).
    void SaveConfig();
    // The next report sequence number, stored before it is returned; 0 after a failure.
    int NumSeqMapa();
    // Rewrites ConfigBIG with the ten parameters in one transaction, on a connection of its
    // own; SaveConfig does not call it (clsTreskCfgBaseSave.cpp).
    void GravarGrandesParametros();

    // The reset values; nothing else is touched.
    void Inicializar();

private:
    // Work on ligacao_, the connection of the operation in progress.
    void LerParametros();
    void CriarTabelaGrandesParametros();
    void GravarParametros();

    platform::Connection ligacao_;
    cls2004ListaCfg* cfgLista_ = nullptr;
    std::array<QString, 11> parametroBIG_;
};

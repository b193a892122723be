// The columns of table ConfigBase: the one list of them, from which the schema registry takes
// the table's declaration, the load its readings and the save its statement, so that none of
// them can drift from the others.
#pragma once

#include "platform/Db.h"
#include "shell/Schema.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class ConfigBase;

namespace config {

// How the load reads a column (a NULL reads as the empty text).
enum class Leitura {
    RTrim,      // trailing blanks removed
    Trim,       // leading and trailing blanks removed
    Numero,     // the leading number, made whole for the property (halves to even)
    Valor,      // TextoParaValor, then the property's type
    Flag1,      // True when the number is exactly 1
    FlagMais1,  // True when the number is 1 or -1
    NaoLida,    // not read by the load
};

// What the load does with the value it read.
enum class Ajuste {
    Nenhum,
    SeNaoVazio,              // taken only when not blank (tested first, then read again)
    ZeroPara30,              // 0 becomes 30
    ZeroPara90,              // 0 becomes 90
    VazioPara1900,           // empty becomes "1900-01-01"
    VazioParaPastaPrograma,  // empty becomes the program's folder
};

// How the save writes a column.
enum class Escrita {
    Texto,             // text literal
    Texto20,           // text literal of the first 20 characters
    Texto50,           // text literal of the first 50 characters
    TextoMaisBranco,   // text literal of the text followed by one blank
    Numero,            // number literal (point as decimal separator)
    Digitos,           // the whole number's decimal digits
    UmZero,            // 1 when True (not 0), else 0
    DataGravacao,      // the date of the save, 'yyyy-MM-dd'
    UtilizadorSessao,  // text literal of the session user's code
    NaoEscrita,        // left alone by the save (IntMerc*, IdConf, NumMapa)
};

// The group whose repair or fallback takes over when one of its reads fails.
enum class Grupo { Nenhum, Periodo, Reservas, ControloMargem, Descricoes1, Descricoes2, Letras };

// The property's type, which fixes the QVariant the accessors exchange: QString, bool,
// qlonglong (Integer, Long), double (Single, Double) or platform::Money (Currency).
enum class Tipo { Texto, Booleano, Integer, Long, Single, Double, Currency, Nenhum };

struct ColunaConfigBase {
    QString coluna;
    Leitura leitura;
    Ajuste ajuste;
    Grupo grupo;
    Escrita escrita;
    Tipo tipo;
    std::function<QVariant(const ConfigBase&)> ler;           // null for columns with no property
    std::function<void(ConfigBase&, const QVariant&)> gravar;  // likewise
    // The column as the table declares it (type, size, key).
    schema::Column declaracao;
};

// Every column: the key, then the others in the order in which the load reads them.
const QVector<ColunaConfigBase>& colunasConfigBase();
// The column of that name (compared without case); raises a Failure for an unknown name.
const ColunaConfigBase& colunaConfigBase(const QString& nome);

// The column's value in the record, read as its kind says and converted to the property's
// type. Raises a Failure when the column is absent or the number does not fit.
QVariant lerColuna(const ColunaConfigBase& c, const platform::Record& linha);
// The SQL literal the save writes for the column from the configuration.
QString literalColuna(const ColunaConfigBase& c, const ConfigBase& cfg);

}  // namespace config

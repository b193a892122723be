// The lookups a document type's load makes: the user's permission, the default warehouse,
// automatic processing, the special-calculation captions and the display mask of its numbers.
#include "doctypes/Cls2004Numeracao.h"

#include "doctypes/CacheTiposDocumento.h"
#include "platform/Conversao.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::SemBrancos;
using KV2004RotinasBase::TextoSQL;

// The update writes CodUser over itself, so the stored values stay the same and the affected-row
// count is the answer. Exactly one row means permission; no row, or the same pair listed twice,
// refuses.
bool doctypes::UtilizadorPodeUsarTipo(platform::Connection& cn, int idTipoDoc) {
    const QString codigo = TextoSQL(QString(UserFact().CODIGO));
    const long long n = cn.execute(QStringLiteral("UPDATE UserDoc SET CodUser = ") + codigo +
                                   QStringLiteral(" WHERE IdTipoDoc = ") + NumeroSQL(idTipoDoc) +
                                   QStringLiteral(" AND CodUser = ") + codigo);
    return n == 1;
}

bool Cls2004Numeracao::UtilizadorAutorizado(int idTipoDoc) {
    return doctypes::UtilizadorPodeUsarTipo(*adoNum, idTipoDoc);
}

// The query goes in as a callable, so it runs only if the cache calls it. The default is the first
// warehouse by CodArmazem; without the ordering the single row fetched would be arbitrary. An
// empty table gives 0.
int Cls2004Numeracao::ArmazemPorDefeito() {
    return CacheTiposDocumento::ArmazemPorDefeito(adoNum, [&] {
        const auto r = adoNum->selectOne(QStringLiteral("SELECT IdArmazem FROM ") + NomeTabArmazem +
                                         QStringLiteral(" ORDER BY CodArmazem") + MotorSQL(*adoNum).Limite(1));
        return r ? platform::clng(platform::val(r->text(QStringLiteral("IdArmazem")))) : 0;
    });
}

bool Cls2004Numeracao::ExisteComoOrigem(int idTipoDoc) {
    return adoNum
        ->selectOne(QStringLiteral("SELECT IdTipoDocOrig FROM ") + NomeTabAutoProcessa +
                    QStringLiteral(" WHERE IdTipoDocOrig = ") + NumeroSQL(idTipoDoc) + MotorSQL(*adoNum).Limite(1))
        .has_value();
}

bool Cls2004Numeracao::ExisteComoDestino(int idTipoDoc) {
    return adoNum
        ->selectOne(QStringLiteral("SELECT IdTipoDocDest FROM ") + NomeTabAutoProcessa +
                    QStringLiteral(" WHERE IdTipoDocDest = ") + NumeroSQL(idTipoDoc) + MotorSQL(*adoNum).Limite(1))
        .has_value();
}

// The captions get their defaults first, so a definition with fewer than two bars still has both.
// Custo|X*2 sets TextoX to Custo, leaves TextoY as Valor Y and takes X*2 as the formula.
void Cls2004Numeracao::LerFormula(const QString& definicao) {
    v_.TextoX = QStringLiteral("Valor X");
    v_.TextoY = QStringLiteral("Valor Y");
    const QStringList partes = definicao.split(QLatin1Char('|'));
    if (partes.size() == 1) {
        v_.Formula = definicao;
    } else if (partes.size() == 2) {
        v_.TextoX = partes.at(0);
        v_.Formula = partes.at(1);
    } else {
        // Bars after the second belong to the formula.
        v_.TextoX = partes.at(0);
        v_.TextoY = partes.at(1);
        // Cutting from the original text keeps the later bars: A|B|X|Y gives the formula X|Y,
        // where the third part alone would lose Y.
        v_.Formula = definicao.section(QLatin1Char('|'), 2);
    }
}

QString Cls2004Numeracao::MascaraNumero() {
    static const QString zeros(28, QLatin1Char('0'));
    static const QString cardinais(35, QLatin1Char('#'));
    const QString aspas(QLatin1Char('"'));

    const QString titulo = SemBrancos(v_.TextoImpressao);
    // The default is stored in digitos_, so it outlasts this call. Counts above 28 still give 28
    // zeros, while the # form runs to 35.
    if (digitos_ <= 0) digitos_ = 8;
    const QString z = zeros.left(digitos_);
    const QString h = cardinais.left(digitos_);

    // The title shows the number where its first marker stands; the rest of it, a second
    // marker included, is text.
    for (const auto& [marca, digitos] : {std::pair{QStringLiteral("[0]"), z}, std::pair{QStringLiteral("[#]"), h}}) {
        // [0] is tried first and wins even when [#] stands earlier in the title. With 4 digits, FT
        // [0]/A gives "FT "0000"/A".
        const int onde = titulo.size() >= 3 ? titulo.indexOf(marca) : -1;
        if (onde >= 0)
            return aspas + titulo.left(onde) + aspas + digitos + aspas + titulo.mid(onde + 3) + aspas;
    }
    return aspas + SemBrancos(v_.CODIGO) + QStringLiteral(" Nº ") + aspas + z;
}

// The older keyed text scrambler: the key travels inside the text between two nine-digit
// check values, and two swap passes with strides derived from the key.
#include "shell/cls0000Criptar.h"

#include "platform/Failure.h"
#include "shell/CriptarBase.h"

using namespace criptar;

namespace {

// Sum of code x ((position mod W) + 1); raises an overflow Failure beyond 32 bits.
long long somaVerificacao(const Codigos& c) {
    // Checked at every step, so the Failure comes at the first character that takes the total past
    // 32 bits.
    long long sum = 0;
    for (int i = 0; i < c.size(); ++i) {
        sum += static_cast<long long>(c[i]) * (((i + 1) % W) + 1);
        platform::toLong32(sum);
    }
    return sum;
}

// The padding keeps the leading zeros, because DoDescrypta cuts nine characters from each end: a
// sum of 12345 becomes 000012345.
QString noveDigitos(long long v) { return QStringLiteral("%1").arg(v, 9, 10, QLatin1Char('0')); }

// Indexed by NumErro, so the order is fixed; 3 serves both an object not yet used and a text whose
// key does not match.
const QString kTextos[] = {
    QString(),
    QStringLiteral("Texto a encriptar vazio"),
    QStringLiteral("Código de Segurãnça inválido"),
    QStringLiteral("Inicialização(vazio)"),
    QStringLiteral("Texto de encriptação curto < 6"),
    QStringLiteral("Encriptação inválida"),
};

}  // namespace

// Seeds the generator and derives the two strides from the key.
static void iniciar(platform::Lcg& g, const Codigos& chave, long& passo1, long& passo2) {
    semear(g, chave);
    long long k = 0;
    for (int i = 0; i < chave.size(); ++i) {
        k += platform::toInteger16(static_cast<long long>(i + 1) * chave[i]);
        platform::toLong32(k);
    }
    // The + 1 keeps a stride from being 0; an empty key leaves k at 0 and both strides at 1.
    passo1 = static_cast<long>(k % M1) + 1;
    passo2 = static_cast<long>(k % M2) + 1;
}

QString cls0000Criptar::CodigoSeguranca() const { return codigoSeguranca(verificacao_); }

QString cls0000Criptar::MsgErro() const {
    if (NumErro >= 0 && NumErro <= 5) erro_ = kTextos[NumErro];
    return erro_;
}

void cls0000Criptar::DoEncrypta(const QString& stext, const QString& sKeyString) {
    chave_ = apara(sKeyString).toLower();
    Texto = apara(stext);
    if (Texto.isEmpty()) {
        NumErro = 1;
        return;
    }
    platform::Lcg g;
    const Codigos chave = codigos(chave_);
    iniciar(g, chave, passo1_, passo2_);

    // The check value is taken over key and text together, then set at both ends: check, key,
    // text, check. DoDescrypta takes the text apart by these positions.
    Codigos t = chave + codigos(Texto);
    verificacao_ = noveDigitos(somaVerificacao(t));
    const Codigos v = codigos(verificacao_);
    t = v + t + v;

    troca(t, passo1_);
    troca(t, passo2_);
    fluxo(g, t);
    Texto = empacotar(t);
    NumErro = 0;
}

void cls0000Criptar::DoDescrypta(const QString& stext, const QString& sKeyString) {
    chave_ = apara(sKeyString).toLower();
    Texto = stext;
    if (Texto.isEmpty()) {
        NumErro = 1;
        erro_ = kTextos[1];
        return;
    }
    platform::Lcg g;
    const Codigos chave = codigos(chave_);
    iniciar(g, chave, passo1_, passo2_);

    Codigos t;
    if (!desempacotar(Texto, t)) {
        NumErro = 5;
        Texto.clear();
        return;
    }
    // Undoes DoEncrypta in reverse: the stream first, then the second stride, then the first. The
    // generator must be freshly seeded from the same key.
    fluxo(g, t);
    troca(t, passo2_);
    troca(t, passo1_);

    // The two check values alone take 18 characters, so no key or text is left. An empty result
    // counts as success with an empty Texto.
    if (t.size() <= 18) {
        NumErro = t.isEmpty() ? 0 : 4;
        Texto.clear();
        verificacao_ = t.isEmpty() ? QString() : QStringLiteral("000000000");
        return;
    }

    const QString cabeca = texto(t.mid(0, 9));
    const QString cauda = texto(t.mid(t.size() - 9));
    t = t.mid(9, t.size() - 18);
    const long long sum = somaVerificacao(t);

    if (t.mid(0, chave.size()) != chave) {
        NumErro = 3;
    } else {
        Texto = texto(t.mid(chave.size()));
        long long valorCauda = 0;
        const bool numerico = valorDigitos(cauda, valorCauda);
        // Accepts two equal ends whose value is the sum, or a head equal to the first digits of
        // the sum written without padding. The second way needs a sum of at least nine digits:
        // 1234567890 matches the head 123456789.
        if ((cabeca == cauda && numerico && valorCauda == sum) ||
            QString::number(sum).left(cabeca.size()) == cabeca) {
            NumErro = 0;
            erro_.clear();
            verificacao_ = cauda;
            return;
        }
        NumErro = 2;
    }
    Texto.clear();
    verificacao_ = QStringLiteral("000000000");
}

QString cls0000Criptar::Seguranca() const {
    QString s = CodigoSeguranca();
    auto digito = [&](int pos) { return pos <= s.size() && s.at(pos - 1).isDigit() ? s.at(pos - 1).digitValue() : -1; };
    const int a = digito(5);
    if (a >= 0) {
        // Read every digit before replacing any: position 5 stays a digit throughout.
        const int d1 = digito(1), d6 = digito(6), d3 = digito(3), d10 = digito(10);
        auto poe = [&](int pos, int d, bool depois) {
            if (d < 0) return;
            s[pos - 1] = QLatin1Char(depois ? char(PrimeiraLetra + a + d) : char(UltimaLetra - a - d));
        };
        poe(1, d1, true);
        poe(6, d6, true);
        poe(3, d3, false);
        poe(10, d10, false);
    }
    // Comes last, since a 0 replaced earlier would no longer be read as a digit above.
    s.replace(QLatin1Char('0'), QLatin1Char(LetraZero));
    return s;
}

// The current keyed text scrambler: check field of six characters, one swap pass.
#include "shell/Cls2001Criptar.h"

#include "platform/Failure.h"
#include "shell/CriptarBase.h"

using namespace criptar;

namespace {

// Sum of position x code over the text; raises an overflow Failure beyond 32 bits.
long long somaVerificacao(const Codigos& c) {
    // The position counts from 1, so codes 65 and 66 give 1 x 65 + 2 x 66 = 197.
    long long sum = 0;
    for (int i = 0; i < c.size(); ++i) {
        sum += static_cast<long long>(i + 1) * c[i];
        // Called only for the Failure it raises; its result is not used.
        platform::toLong32(sum);
    }
    return sum;
}

// Pads but never cuts: 197 gives "000197", while 1234567 keeps its seven digits.
QString seisDigitos(long long v) { return QStringLiteral("%1").arg(v, 6, 10, QLatin1Char('0')); }

}  // namespace

long Cls2001Criptar::CodigoInterno() const {
    long long v = 0;
    valorDigitos(verificacao_, v);
    return platform::toLong32(v);
}

QString Cls2001Criptar::CodigoSeguranca() const { return codigoSeguranca(verificacao_); }

QString Cls2001Criptar::Erro() const { return nErro <= 0 ? QString() : erro_; }

// The check field is appended first, then come the swap and the key stream. DoDescrypta undoes
// these steps in reverse, so a change to one method needs its mirror in the other.
void Cls2001Criptar::DoEncrypta(const QString& stext, const QString& sKeyString) {
    chave_ = apara(sKeyString).toLower();
    Texto = apara(stext);
    if (Texto.isEmpty()) {
        nErro = 1;
        erro_ = QStringLiteral("Texto a encriptar vazio");
        return;
    }
    platform::Lcg g;
    semear(g, codigos(chave_));

    Codigos c = codigos(Texto);
    const long long sum = somaVerificacao(c);
    QString digitos = QString::number(sum);
    // The field always takes six places: 197 becomes three blanks and "197", and 1234567 is cut to
    // "123456".
    QString campo = digitos.size() > 6 ? digitos.left(6) : digitos.rightJustified(6, QLatin1Char(' '));
    c += codigos(campo);
    verificacao_ = seisDigitos(sum);

    troca(c, 2);
    fluxo(g, c);
    Texto = empacotar(c);
    nErro = 0;
    erro_.clear();
}

void Cls2001Criptar::DoDescrypta(const QString& stext, const QString& sKeyString) {
    chave_ = apara(sKeyString).toLower();
    Texto = stext;
    if (Texto.isEmpty()) {
        nErro = 1;
        erro_ = QStringLiteral("Texto a encriptar vazio");
        return;
    }
    platform::Lcg g;
    semear(g, codigos(chave_));

    Codigos c;
    if (!desempacotar(Texto, c)) {
        nErro = 5;
        erro_ = QStringLiteral("Encriptação inválida");
        return;
    }
    // The stream comes off before the swap, the reverse of DoEncrypta, with the generator seeded
    // from the same key.
    fluxo(g, c);
    troca(c, 2);

    // DoEncrypta refuses an empty text, so its results hold at least seven codes. Six or fewer
    // cannot be split: none at all counts as a valid empty text, one to six give error 4.
    if (c.size() <= 6) {
        verificacao_ = QStringLiteral("000000");
        Texto = texto(c);
        if (c.isEmpty()) {
            nErro = 0;
            erro_.clear();
        } else {
            nErro = 4;
            erro_ = QStringLiteral("Texto de encriptação curto");
        }
        return;
    }

    const QString campo = texto(c.mid(c.size() - 6));
    c.resize(c.size() - 6);
    Texto = texto(c);
    const long long sum = somaVerificacao(c);
    long long valorCampo = 0;
    const bool numerico = valorDigitos(campo, valorCampo);
    if (numerico && valorCampo == sum) {
        nErro = 0;
        erro_.clear();
        verificacao_ = seisDigitos(sum);
    } else if (QString::number(sum).left(campo.size()) == campo) {
        // A sum of more than six digits keeps only its first six in the field.
        nErro = 0;
        erro_.clear();
        // The value comes from the field here: for a sum of 1234567 it is "123456", whereas
        // DoEncrypta keeps all seven digits.
        verificacao_ = seisDigitos(valorCampo);
    } else {
        // Texto still holds the unscrambled characters, so a caller has to check Valido before
        // relying on it.
        nErro = 2;
        erro_ = QStringLiteral("[Inválido]");
        verificacao_ = QStringLiteral("000000");
    }
}

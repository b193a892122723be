// The company's base currency and number formats that the currency and line tests set, put
// back as they were when the test ends (the configuration is one object for the whole run).
#pragma once

#include "config/ConfigBase.h"
#include "platform/Money.h"

#include <ostream>

namespace platform {
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toSql().toStdString(); }
}  // namespace platform

namespace testsupport {

class ConfigMoedasTeste {
public:
    // Euro base; sales 2 decimals (escudos 0, other currencies 3); prices base 3 (escudos 1,
    // euros 3, others 4); financial base 1 (escudos 0, euros 1, others 2): each use and currency
    // tells itself apart by its decimals.
    ConfigMoedasTeste() : guardado_(ler()) {
        ConfigBase& c = Config();
        c.MoedaBaseEmpresa = 2;
        c.VendasFormato = QStringLiteral("#,##0.00");
        c.VendasEscudos = QStringLiteral("#,##0");
        c.VendasEuros = QStringLiteral("#,##0.00");
        c.VendasOutras = QStringLiteral("#,##0.000");
        c.PvpFormato = QStringLiteral("#,##0.000");
        c.PVPEscudos = QStringLiteral("#,##0.0");
        c.PVPEuros = QStringLiteral("#,##0.000");
        c.PVPOutras = QStringLiteral("#,##0.0000");
        c.PrFinFormato = QStringLiteral("#,##0.0");
        c.PrFinEscudos = QStringLiteral("#,##0");
        c.PRFinEuros = QStringLiteral("#,##0.0");
        c.PrFinOutras = QStringLiteral("#,##0.00");
    }
    ~ConfigMoedasTeste() { escrever(guardado_); }
    ConfigMoedasTeste(const ConfigMoedasTeste&) = delete;
    ConfigMoedasTeste& operator=(const ConfigMoedasTeste&) = delete;

private:
    struct Valores {
        short moeda;
        QString formatos[12];
    };
    static Valores ler() {
        const ConfigBase& c = Config();
        return {c.MoedaBaseEmpresa,
                {c.VendasFormato, c.VendasEscudos, c.VendasEuros, c.VendasOutras, c.PvpFormato, c.PVPEscudos, c.PVPEuros,
                 c.PVPOutras, c.PrFinFormato, c.PrFinEscudos, c.PRFinEuros, c.PrFinOutras}};
    }
    static void escrever(const Valores& v) {
        ConfigBase& c = Config();
        c.MoedaBaseEmpresa = v.moeda;
        QString* campos[] = {&c.VendasFormato, &c.VendasEscudos, &c.VendasEuros, &c.VendasOutras,
                             &c.PvpFormato,    &c.PVPEscudos,    &c.PVPEuros,    &c.PVPOutras,
                             &c.PrFinFormato,  &c.PrFinEscudos,  &c.PRFinEuros,  &c.PrFinOutras};
        for (int i = 0; i < 12; ++i) *campos[i] = v.formatos[i];
    }
    Valores guardado_;
};

}  // namespace testsupport

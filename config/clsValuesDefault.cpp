// Default values: the first warehouse by code.
#include "config/clsValuesDefault.h"

#include "platform/Db.h"
#include "platform/Conversao.h"
#include "platform/Passo.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004MotorSQL.h"

#include <optional>

bool clsValuesDefault::LoadValues() {
    // A step that fails goes to the error log; the caller learns of it from the answer.
    platform::Connection cn;
    bool lido = false;
    const bool aberta = platform::passo(QStringLiteral("Valores por omissão: abrir a ligação à empresa"), [&] {
        cn.open(Globais::LigacaoEmpresa, Globais::TempoLigacao, Globais::TempoComando);
    });
    if (aberta)
        platform::passo(QStringLiteral("Valores por omissão: o primeiro armazém"), [&] {
            const std::optional<platform::Record> rs =
                cn.selectOne(QStringLiteral("SELECT IdArmazem FROM ") + NomeTabArmazem + QStringLiteral(" ORDER BY CodArmazem") +
                             MotorSQL(cn).Limite(1));
            if (rs) {
                ArmazemID = platform::clng(platform::val(rs->text(QStringLiteral("IdArmazem"))));
                lido = true;
            }
        });
    platform::passo(QStringLiteral("Valores por omissão: fechar a ligação à empresa"), [&] { cn.close(); });
    return lido;
}

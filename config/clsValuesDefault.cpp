// Default values: the first warehouse by code.
#include "config/clsValuesDefault.h"

#include "platform/Db.h"
#include "platform/Conversao.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004MotorSQL.h"

#include <optional>

bool clsValuesDefault::LoadValues() {
    platform::Connection cn;
    std::optional<platform::Record> rs;
    bool lido = false;
    try {
        cn.open(Globais::LigacaoEmpresa, Globais::TempoLigacao, Globais::TempoComando);
    } catch (...) {
    }
    try {
        rs = cn.selectOne(QStringLiteral("SELECT IdArmazem FROM ") + NomeTabArmazem + QStringLiteral(" ORDER BY CodArmazem") +
                          MotorSQL(cn).Limite(1));
    } catch (...) {
    }
    try {
        if (rs) {
            ArmazemID = platform::clng(platform::val(rs->text(QStringLiteral("IdArmazem"))));
            lido = true;
        }
    } catch (...) {
    }
    try {
        cn.close();
    } catch (...) {
    }
    return lido;
}

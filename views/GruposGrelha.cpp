// The group levels of a list grid as a tree over its rows.
#include "views/GruposGrelha.h"

#include "platform/Failure.h"
#include "shell/Formato.h"

#include <algorithm>

namespace views {

namespace {

// Children of node N (its rows and its footer) carry N + 1 with this bit; a group carries its
// own node + 1 without it.
constexpr quintptr Filho = quintptr(1) << (sizeof(quintptr) * 8 - 2);

// Only a null or an empty string counts as empty; a number 0 or a text of blanks is still a value.
bool vazio(const QVariant& v) { return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()); }

}  // namespace

QString TextoGrupo(const ColunaGrelha& coluna, const QVariant& valor) {
    if (coluna.HasValueList) {
        if (const ItemValor* i = coluna.ItemDeValor(valor)) return coluna.GroupPrefix + i->Caption;
        // A value missing from the list goes on to the plain rules below when the column has no
        // InvalidValueText, so its group still shows the value itself.
        if (!coluna.InvalidValueText.isEmpty()) return coluna.GroupPrefix + coluna.InvalidValueText;
    }
    if (vazio(valor)) return coluna.GroupPrefix;
    return coluna.GroupPrefix + shell::FormatoValor(valor, coluna.GroupValueFormat);
}

// ---------------------------------------------------------------- totals

void TotalColuna::Soma(const QVariant& valor) {
    // Nulls leave before n_ grows, so an average divides by the values actually added: 10, null
    // and 20 give 15, not 10.
    if (valor.isNull()) return;
    ++n_;
    switch (funcao_) {
    case 2:
    case 3:
        if (tipo_ == TipoValor::Real) {
            // Doubles are added outside Money and its range, so excedeu_ stays false for a Real
            // column.
            somaReal_ += valor.toDouble();
        } else if (!excedeu_) {
            // After one value that does not fit, nothing more is added, since a sum with a term
            // left out would look like a real one. n_ still counts every non-null value.
            try {
                soma_ += valor.metaType() == QMetaType::fromType<platform::Money>() ? valor.value<platform::Money>()
                                                                                   : platform::Money::fromVariant(valor);
            } catch (const platform::Failure&) {
                excedeu_ = true;  // beyond money's range: no total is shown
            }
        }
        break;
    case 4:
        // The value is kept as it came, not converted, so the footer can format it like a cell;
        // among equal values the first one stays.
        if (min_.isNull() || comparaValores(valor, min_, tipo_) < 0) min_ = valor;
        break;
    case 5:
        if (max_.isNull() || comparaValores(valor, max_, tipo_) > 0) max_ = valor;
        break;
    case 7: {
        const QString t = textoDoValor(valor, tipo_);
        // Texts are counted with letter case aside, "Porto" and "PORTO" being one value; other
        // kinds are told apart by their text form.
        distintos_.insert(tipo_ == TipoValor::Texto || tipo_ == TipoValor::Outro ? t.toLower() : t);
        break;
    }
    default: break;
    }
}

QVariant TotalColuna::Resultado() const {
    switch (funcao_) {
    case 1: return qlonglong(n_);
    case 2:
        if (tipo_ == TipoValor::Real) return somaReal_;
        if (excedeu_) return {};
        // Whole numbers add up to a whole number.
        if (tipo_ == TipoValor::Inteiro) return qlonglong(soma_.raw() / platform::Money::Scale);
        return QVariant::fromValue(soma_);
    case 3:
        // A group whose values are all null has no average; leaving here also avoids dividing by
        // zero.
        if (n_ == 0) return {};
        if (tipo_ == TipoValor::Real) return somaReal_ / static_cast<double>(n_);
        if (excedeu_) return {};
        return QVariant::fromValue(soma_.divide(platform::Money::fromInt(n_), platform::Rounding::HalfEven));
    case 4: return min_;
    case 5: return max_;
    case 7: return qlonglong(distintos_.size());
    default: return {};
    }
}

// ---------------------------------------------------------------- the tree

ModeloGrupos::ModeloGrupos(ModeloGrelha& linhas, QObject* parent) : QAbstractItemModel(parent), linhas_(linhas) {
    // Nodes hold row numbers and formatted texts, not the rows, so a reset or a new layout makes
    // them stale and the whole tree is built again.
    connect(&linhas_, &QAbstractItemModel::modelReset, this, &ModeloGrupos::Reagrupa);
    connect(&linhas_, &ModeloGrelha::LayoutChanged, this, &ModeloGrupos::Reagrupa);
    // The change is passed on for the top-level groups as they stand, without regrouping. With no
    // groups there is no last row to name, so nothing is sent.
    connect(&linhas_, &QAbstractItemModel::dataChanged, this, [this] {
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    Reagrupa();
}

// Read from the layout at each call, not stored; any style other than 2 gives no footers.
bool ModeloGrupos::rodapes() const { return linhas_.Layout().GroupFooterStyle == 2; }

// Works down the levels with a stack of row ranges. Everything happens between beginResetModel and
// endResetModel, because indexes made earlier carry node numbers that no longer hold.
void ModeloGrupos::Reagrupa() {
    beginResetModel();
    nos_.clear();
    raiz_.clear();
    const LayoutGrelha& l = linhas_.Layout();
    std::vector<int> colunas;
    for (int i = 1; i <= l.Groups.Count(); ++i) {
        const int c = l.Groups.Item(i).ColIndex;
        // A group whose column is not in the layout is skipped and the deeper ones move up: with 5
        // columns, group columns 3, 9 and 5 give two levels, on 3 and 5.
        if (c >= 1 && c <= l.Columns.Count()) colunas.push_back(c);
    }
    if (!colunas.empty()) {
        const int n = linhas_.LinhasLidas();
        std::vector<TipoValor> tipos;
        for (int c : colunas) tipos.push_back(linhas_.TipoColuna(c));
        // Each level splits the range of its parent where the group column's value changes.
        struct Parte {
            int nivel, primeira, ultima, pai;
        };
        // The first range is all the rows, with no parent. With no rows read it is 1..0, so the
        // loop below creates no group.
        std::vector<Parte> pendentes{{0, 1, n, -1}};
        while (!pendentes.empty()) {
            const Parte p = pendentes.back();
            pendentes.pop_back();
            const size_t k = static_cast<size_t>(p.nivel);
            std::vector<int> criados;
            // Only neighbouring rows are joined: values A, A, B, A make three groups, 1..2, 3..3
            // and 4..4. This is why the rows must already be sorted by the group columns.
            for (int r = p.primeira; r <= p.ultima;) {
                const QVariant v = linhas_.Value(r, colunas[k]);
                int fim = r;
                while (fim < p.ultima && comparaValores(linhas_.Value(fim + 1, colunas[k]), v, tipos[k]) == 0) ++fim;
                NoGrupo no;
                no.nivel = p.nivel + 1;
                no.primeira = r;
                no.ultima = fim;
                no.pai = p.pai;
                no.valor = v;
                no.texto = TextoGrupo(l.Columns.Item(colunas[k]), v);
                nos_.push_back(std::move(no));
                // Nodes refer to each other by their place in nos_, since a pointer or reference
                // would not survive the vector growing.
                criados.push_back(static_cast<int>(nos_.size()) - 1);
                r = fim + 1;
            }
            for (size_t i = 0; i < criados.size(); ++i) nos_[static_cast<size_t>(criados[i])].posicao = static_cast<int>(i);
            if (p.pai < 0)
                raiz_ = criados;
            else
                nos_[static_cast<size_t>(p.pai)].filhos = criados;
            if (k + 1 < colunas.size())
                for (auto it = criados.rbegin(); it != criados.rend(); ++it) {
                    const NoGrupo& no = nos_[static_cast<size_t>(*it)];
                    // A node counts its level from 1 and a range from 0, so the node's level is
                    // already the place of the next group column: a level 1 group is split by
                    // colunas[1]. Pushing backwards makes the first group come off the stack
                    // first.
                    pendentes.push_back({no.nivel, no.primeira, no.ultima, *it});
                }
        }
        // Done before the reset ends, because data reads totais as soon as a view asks for a
        // footer.
        totaliza();
    }
    endResetModel();
}

void ModeloGrupos::totaliza() {
    const LayoutGrelha& l = linhas_.Layout();
    const int ncol = l.Columns.Count();
    std::vector<int> agregadas;
    for (int c = 1; c <= ncol; ++c)
        if (l.Columns.Item(c).AggregateFunction != 0) agregadas.push_back(c);
    // Every node gets one text per column even when nothing is totalled, since data indexes totais
    // by column without checking its size.
    for (NoGrupo& no : nos_) no.totais.assign(static_cast<size_t>(ncol), QString());
    if (agregadas.empty() || nos_.empty()) return;
    // The groups of each level in row order, and the one each row is in as the pass goes on.
    int niveis = 0;
    for (const NoGrupo& no : nos_) niveis = std::max(niveis, no.nivel);
    std::vector<std::vector<int>> porNivel(static_cast<size_t>(niveis));
    for (size_t i = 0; i < nos_.size(); ++i) porNivel[static_cast<size_t>(nos_[i].nivel - 1)].push_back(static_cast<int>(i));
    // Row order is required here: the pass below moves forward through each level's groups and
    // never goes back.
    for (auto& v : porNivel)
        std::sort(v.begin(), v.end(), [&](int a, int b) { return nos_[static_cast<size_t>(a)].primeira < nos_[static_cast<size_t>(b)].primeira; });
    std::vector<std::vector<TotalColuna>> totais(nos_.size());
    for (size_t i = 0; i < nos_.size(); ++i)
        for (int c : agregadas) totais[i].emplace_back(l.Columns.Item(c).AggregateFunction, linhas_.TipoColuna(c));
    std::vector<size_t> actual(static_cast<size_t>(niveis), 0);
    const int n = linhas_.LinhasLidas();
    for (int r = 1; r <= n; ++r) {
        // Each value is read from the grid once and then added to one group per level, so outer
        // totals need no second pass.
        std::vector<QVariant> valores;
        for (int c : agregadas) valores.push_back(linhas_.Value(r, c));
        for (size_t nv = 0; nv < porNivel.size(); ++nv) {
            while (actual[nv] < porNivel[nv].size() && nos_[static_cast<size_t>(porNivel[nv][actual[nv]])].ultima < r) ++actual[nv];
            // No group of this level is left for the row.
            if (actual[nv] >= porNivel[nv].size()) continue;
            const size_t no = static_cast<size_t>(porNivel[nv][actual[nv]]);
            for (size_t k = 0; k < agregadas.size(); ++k) totais[no][k].Soma(valores[k]);
        }
    }
    for (size_t i = 0; i < nos_.size(); ++i)
        for (size_t k = 0; k < agregadas.size(); ++k) {
            const ColunaGrelha& c = l.Columns.Item(agregadas[k]);
            const QVariant v = totais[i][k].Resultado();
            // A total without a format of its own is written with the column's cell format.
            const QString formato = c.TotalFormat.trimmed().isEmpty() ? c.Format : c.TotalFormat;
            nos_[i].totais[static_cast<size_t>(agregadas[k] - 1)] = c.GroupTotalsPrefix + shell::FormatoValor(v, formato);
        }
}

// Node 4 has the id 5, and its rows and footer have 5 with the Filho bit, which is how they are
// told from a group here.
int ModeloGrupos::NoDe(const QModelIndex& index) const {
    if (!index.isValid() || (index.internalId() & Filho)) return -1;
    return static_cast<int>(index.internalId()) - 1;
}

QModelIndex ModeloGrupos::IndiceDe(int no) const {
    // The -1 that top-level groups have as parent ends here as an invalid index, which is how Qt
    // names the root; parent relies on it.
    if (no < 0 || no >= static_cast<int>(nos_.size())) return {};
    return createIndex(nos_[static_cast<size_t>(no)].posicao, 0, quintptr(no + 1));
}

int ModeloGrupos::LinhaDe(const QModelIndex& index) const {
    if (!index.isValid() || !(index.internalId() & Filho)) return 0;
    const NoGrupo& no = nos_[static_cast<size_t>((index.internalId() & ~Filho) - 1)];
    const int r = no.primeira + index.row();
    return r <= no.ultima ? r : 0;
}

bool ModeloGrupos::Rodape(const QModelIndex& index) const {
    if (!index.isValid() || !(index.internalId() & Filho)) return false;
    const NoGrupo& no = nos_[static_cast<size_t>((index.internalId() & ~Filho) - 1)];
    const int linhas = no.filhos.empty() ? no.ultima - no.primeira + 1 : static_cast<int>(no.filhos.size());
    // The footer comes right after the last child: in a group of 3 rows or 3 inner groups it is at
    // place 3, counted from 0.
    return index.row() == linhas;
}

// Goes down one level per turn until a group without inner groups. With groups 1..3 and 4..6, row
// 5 falls in the second, at place 1.
QModelIndex ModeloGrupos::IndiceDaLinha(int row, int column) const {
    const std::vector<int>* irmaos = &raiz_;
    while (!irmaos->empty()) {
        // The groups of a level are in row order: the one holding the row is found by halves.
        const auto it = std::partition_point(irmaos->begin(), irmaos->end(),
                                             [&](int n) { return nos_[static_cast<size_t>(n)].ultima < row; });
        // A row before the first group or after the last one has no index.
        if (it == irmaos->end() || nos_[static_cast<size_t>(*it)].primeira > row) return {};
        const NoGrupo& no = nos_[static_cast<size_t>(*it)];
        if (no.filhos.empty()) return createIndex(row - no.primeira, column, quintptr(*it + 1) | Filho);
        irmaos = &no.filhos;
    }
    return {};
}

QModelIndex ModeloGrupos::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, quintptr(raiz_[static_cast<size_t>(row)] + 1));
    // The rowCount check above has already refused rows, footers and columns other than 0 as
    // parents, so n is a real node.
    const int n = NoDe(parent);
    const NoGrupo& no = nos_[static_cast<size_t>(n)];
    // Inside a group with inner groups, the one place past them is the footer and takes the Filho
    // id below, as the rows of a last-level group do.
    if (!no.filhos.empty() && row < static_cast<int>(no.filhos.size()))
        return createIndex(row, column, quintptr(no.filhos[static_cast<size_t>(row)] + 1));
    return createIndex(row, column, quintptr(n + 1) | Filho);
}

QModelIndex ModeloGrupos::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    // A row or footer carries its own group's id, so its parent is found without a search.
    if (child.internalId() & Filho) return IndiceDe(static_cast<int>((child.internalId() & ~Filho) - 1));
    return IndiceDe(nos_[static_cast<size_t>(child.internalId() - 1)].pai);
}

int ModeloGrupos::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(raiz_.size());
    // Children hang from column 0 only, the usual Qt convention, which matches the column IndiceDe
    // gives to parents.
    if (parent.column() > 0) return 0;
    const int n = NoDe(parent);
    if (n < 0) return 0;
    const NoGrupo& no = nos_[static_cast<size_t>(n)];
    const int linhas = no.filhos.empty() ? no.ultima - no.primeira + 1 : static_cast<int>(no.filhos.size());
    return linhas + (rodapes() ? 1 : 0);
}

int ModeloGrupos::columnCount(const QModelIndex&) const { return linhas_.columnCount(); }

QVariant ModeloGrupos::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (const int n = NoDe(index); n >= 0) {
        // A group row is drawn across the row from its first column in sight, whichever it is.
        if (role == Qt::DisplayRole) return nos_[static_cast<size_t>(n)].texto;
        if (role == Qt::FontRole) {
            QFont f = linhas_.Layout().Font;
            f.setBold(true);
            return f;
        }
        return {};
    }
    if (Rodape(index)) {
        const NoGrupo& no = nos_[static_cast<size_t>((index.internalId() & ~Filho) - 1)];
        if (role == Qt::DisplayRole) return no.totais[static_cast<size_t>(index.column())];
        // The footer is aligned like the group's first row in the same column; the grid's rows
        // count from 1 and its model's from 0.
        if (role == Qt::TextAlignmentRole) return linhas_.data(linhas_.index(no.primeira - 1, index.column()), role);
        return {};
    }
    return linhas_.data(linhas_.index(LinhaDe(index) - 1, index.column()), role);
}

QVariant ModeloGrupos::headerData(int section, Qt::Orientation orientation, int role) const {
    return linhas_.headerData(section, orientation, role);
}

Qt::ItemFlags ModeloGrupos::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const int r = LinhaDe(index);
    // A group row has no row in the grid to ask, so its flags are fixed.
    if (r < 1) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return linhas_.flags(linhas_.index(r - 1, index.column()));
}

}  // namespace views

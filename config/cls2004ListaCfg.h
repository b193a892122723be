// The list settings shared by the lists: month and year of the day the object was created,
// status titles, price titles and decimals, refilled at every configuration load.
#pragma once

#include <QDate>
#include <QString>
#include <array>

class cls2004ListaCfg {
public:
    // The month and year are those of hoje and are never refreshed afterwards.
    explicit cls2004ListaCfg(const QDate& hoje = QDate::currentDate());

    QString MesActual;
    QString AnoActual;

    // Index 0..5; another index raises the subscript-out-of-range failure.
    QString ClienteSt(short Index) const;
    void setClienteSt(short Index, const QString& vData);
    // Index 0..4; likewise.
    QString ProdutoSt(short Index) const;
    void setProdutoSt(short Index, const QString& vData);

    QString Pvp1;
    QString Pvp2;
    QString Pvp3;
    QString Pvp4;
    short DecimaisPvp = 0;
    short DecimaisVendas = 0;

private:
    std::array<QString, 6> clienteSt_;
    std::array<QString, 5> produtoSt_;
};

// The single list-settings object of the run, created on first use.
cls2004ListaCfg& ListaCfg();

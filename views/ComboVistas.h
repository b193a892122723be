// The view combo of a list window as the view object and the view manager see it: a list of
// the window's views bound to their rows, showing one field (the name) and bound to another
// (the id). The forms' combo box implements it; the engine never needs a widget.
#pragma once

#include "platform/Db.h"

#include <QString>

#include <vector>

namespace views {

class ComboVistas {
public:
    virtual ~ComboVistas() = default;
    // The rows listed (a query's rows); the list shows each row's ListField and binds its
    // BoundColumn (field names in any case).
    virtual void setRowSource(const std::vector<platform::Record>& linhas) = 0;
    virtual const std::vector<platform::Record>& RowSource() const = 0;
    virtual void setListField(const QString& campo) = 0;
    virtual QString ListField() const = 0;
    virtual void setBoundColumn(const QString& campo) = 0;
    virtual QString BoundColumn() const = 0;
    // The bound value of the row shown, as text. Setting it shows the first row whose bound
    // value equals the text; a value no row has shows nothing (Text "") but keeps the value.
    virtual QString BoundText() const = 0;
    virtual void setBoundText(const QString& valor) = 0;
    // The name shown. Setting it shows the first row of that name, else only the text.
    virtual QString Text() const = 0;
    virtual void setText(const QString& texto) = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool activo) = 0;
    // The number of views listed.
    virtual int VisibleCount() const = 0;
};

}  // namespace views

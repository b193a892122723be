// A writer on a second connection that holds its transaction open while the test's own call runs,
// for the tests of what a statement does when another session is changing its rows meanwhile.
#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace testsupport {

// Runs sql with binds on a connection of its own to ligacao, in a transaction it holds open, then
// runs chamada on the caller's thread; the writer commits once a session is seen waiting on its
// locks (or after 30 seconds). Answers whether one was. A failure of the writer before chamada
// runs is raised.
bool comEscritorConcorrente(const QString& ligacao, const QString& sql, const QVariantList& binds,
                            const std::function<void()>& chamada);

}  // namespace testsupport

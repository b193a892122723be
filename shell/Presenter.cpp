// The installed presenter of messages, with a silent fallback for headless runs.
#include "shell/Presenter.h"

namespace shell {

namespace {
class SilentPresenter : public Presenter {
public:
    bool MostraErro(const QString&, int, const ErrorInfo&) override { return false; }
    bool MostraInfo(const QString&, const QString&, int, long) override { return false; }
    int MsgBox(const QString&, int, const QString&) override { return vbOK; }
    void MostraAjuda(const QString&, long) override {}
};
SilentPresenter gSilent;
Presenter* gPresenter = &gSilent;
}  // namespace

Presenter& presenter() { return *gPresenter; }
void setPresenter(Presenter* p) { gPresenter = p ? p : &gSilent; }

}  // namespace shell

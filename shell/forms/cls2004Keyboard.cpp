// Key presses as Qt key events posted to the widget with the focus, so they arrive after
// the caller's own key handler has returned, as the desktop's queued keys would.
#include "shell/forms/cls2004Keyboard.h"

#include "platform/Failure.h"
#include "platform/TextFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

namespace {
enum : int { VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18 };

// The default, an unknown key without text, is what a virtual key outside the table gets.
struct Tecla {
    int key = Qt::Key_unknown;
    QString texto;
    Qt::KeyboardModifiers extra;
};

// A virtual key as Qt names it, with the text it types (letters in lower case unless Shift).
Tecla teclaVirtual(int vk, bool shift) {
    if (vk >= '0' && vk <= '9') return {Qt::Key_0 + (vk - '0'), QString(QChar(vk)), {}};
    // Lower case lies 32 above upper case: 65 types "a" without Shift and "A" with it, while the
    // Qt key is the same.
    if (vk >= 'A' && vk <= 'Z') return {Qt::Key_A + (vk - 'A'), QString(QChar(shift ? vk : vk + 32)), {}};
    // Codes 96 to 105 are the keypad digits: 101 gives Key_5 with the text "5", and the keypad
    // modifier tells it from the top-row 5.
    if (vk >= 96 && vk <= 105) return {Qt::Key_0 + (vk - 96), QString(QChar('0' + vk - 96)), Qt::KeypadModifier};
    // The function keys run in sequence: 112 is F1, 116 is F5 and 135 is F24.
    if (vk >= 112 && vk <= 135) return {Qt::Key_F1 + (vk - 112), QString(), {}};
    switch (vk) {
    case 8: return {Qt::Key_Backspace, QStringLiteral("\b"), {}};
    case VK_TAB: return {Qt::Key_Tab, QStringLiteral("\t"), {}};
    case VK_RETURN: return {Qt::Key_Return, QStringLiteral("\r"), {}};
    case VK_SHIFT: return {Qt::Key_Shift, QString(), {}};
    case VK_CONTROL: return {Qt::Key_Control, QString(), {}};
    case VK_MENU: return {Qt::Key_Alt, QString(), {}};
    case 19: return {Qt::Key_Pause, QString(), {}};
    case 20: return {Qt::Key_CapsLock, QString(), {}};
    case 27: return {Qt::Key_Escape, QStringLiteral("\x1b"), {}};
    case 32: return {Qt::Key_Space, QStringLiteral(" "), {}};
    case 33: return {Qt::Key_PageUp, QString(), {}};
    case 34: return {Qt::Key_PageDown, QString(), {}};
    case 35: return {Qt::Key_End, QString(), {}};
    case 36: return {Qt::Key_Home, QString(), {}};
    case 37: return {Qt::Key_Left, QString(), {}};
    case 38: return {Qt::Key_Up, QString(), {}};
    case 39: return {Qt::Key_Right, QString(), {}};
    case 40: return {Qt::Key_Down, QString(), {}};
    case 45: return {Qt::Key_Insert, QString(), {}};
    case 46: return {Qt::Key_Delete, QString(), {}};
    case 106: return {Qt::Key_Asterisk, QStringLiteral("*"), Qt::KeypadModifier};
    case 107: return {Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier};
    case 109: return {Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier};
    case 110: return {Qt::Key_Period, QStringLiteral("."), Qt::KeypadModifier};
    case 111: return {Qt::Key_Slash, QStringLiteral("/"), Qt::KeypadModifier};
    case 144: return {Qt::Key_NumLock, QString(), {}};
    case 145: return {Qt::Key_ScrollLock, QString(), {}};
    default: return {};
    }
}

// For an ordinary key the answer is NoModifier, which lets PressKeyVK apply its mask operations to
// any key: adding or clearing no bits leaves premidas_ unchanged.
Qt::KeyboardModifier modificador(int vk) {
    switch (vk) {
    case VK_SHIFT: return Qt::ShiftModifier;
    case VK_CONTROL: return Qt::ControlModifier;
    case VK_MENU: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

// Spaces the keys 20 ms apart, blocking the thread meanwhile. Without bDoEvents the posted keys
// stay queued until control returns to an event loop.
void processaSe(bool bDoEvents) {
    QThread::msleep(20);
    if (bDoEvents) QCoreApplication::processEvents();
}
}  // namespace

void cls2004Keyboard::envia(bool premir, int qtKey, const QString& texto, Qt::KeyboardModifiers extra) {
    // The target is looked up for each event, so a key that moves the focus once processed sends
    // the following ones to the new widget. With neither a focus widget nor an active window the
    // key is dropped.
    QWidget* alvo = QApplication::focusWidget();
    if (!alvo) alvo = QApplication::activeWindow();
    if (!alvo) return;
    // The event must come from new, as postEvent takes ownership and Qt deletes it after delivery.
    QCoreApplication::postEvent(alvo, new QKeyEvent(premir ? QEvent::KeyPress : QEvent::KeyRelease, qtKey,
                                                    premidas_ | extra, texto));
}

// bHold leaves out the release and bRelease leaves out the press; with neither the key goes down
// and up, and with both nothing is sent. A modifier held here stays in premidas_ and marks the
// keys that follow until it is released.
void cls2004Keyboard::PressKeyVK(long KeyPress, bool bHold, bool bRelease, bool bCompatible) {
    (void)bCompatible;
    if (KeyPress < 0 || KeyPress > 255) platform::raiseOverflow();
    const int vk = static_cast<int>(KeyPress);
    // Read before premidas_ changes below, so a Shift held by an earlier call turns a letter into
    // its capital.
    const Tecla t = teclaVirtual(vk, premidas_.testFlag(Qt::ShiftModifier));
    const Qt::KeyboardModifier mod = modificador(vk);
    // A modifier's own event carries the state as if it was up before its press and down
    // before its release: Qt flips its flag on reading.
    if (!bRelease) {
        premidas_ &= ~Qt::KeyboardModifiers(mod);
        envia(true, t.key, t.texto, t.extra);
        premidas_ |= mod;
    }
    if (!bHold) {
        envia(false, t.key, t.texto, t.extra);
        // The flag is cleared only after the release is posted, because that event must still
        // carry it.
        premidas_ &= ~Qt::KeyboardModifiers(mod);
    }
}

// Only the first character of sKey is typed; PressString is the way to send more.
void cls2004Keyboard::PressKey(const QString& sKey, bool bHold, bool bRelease) {
    if (sKey.isEmpty()) return;
    const QChar c = sKey.at(0);
    int key;
    QString texto(c);
    switch (c.unicode()) {
    case '\t': key = Qt::Key_Tab; break;
    case '\r':
    case '\n': key = Qt::Key_Return; texto = QStringLiteral("\r"); break;
    case '\b': key = Qt::Key_Backspace; break;
    case 27: key = Qt::Key_Escape; break;
    default:
        // Only what a key of a Windows keyboard types: printable single-byte characters.
        if (!c.isPrint() || platform::windows1252Code(c) < 0) return;
        // Qt numbers its Latin keys by the upper-case character, so "a" and "A" both give 65,
        // Key_A; the case survives in texto.
        key = c.toUpper().unicode();
    }
    // Only capital letters bring their own Shift; a symbol such as "!" goes out by its text alone.
    const bool shift = c.isUpper();
    if (!bRelease) {
        // Shift wraps the letter: "A" posts Shift down, A down, A up, Shift up. With bHold, Shift
        // stays down together with the letter until the call that releases it.
        if (shift) PressKeyVK(VK_SHIFT, true, false);
        envia(true, key, texto);
    }
    if (!bHold) {
        envia(false, key, texto);
        if (shift) PressKeyVK(VK_SHIFT, false, true);
    }
}

void cls2004Keyboard::PressString(QString sString, bool bDoEvents) {
    while (!sString.isEmpty()) {
        // Each character is pressed and released before the pause, so the order of the string is
        // kept; a character that PressKey ignores still costs its pause.
        PressKey(sString.left(1), false, false);
        processaSe(bDoEvents);
        sString.remove(0, 1);
    }
}

void cls2004Keyboard::PressStringCAPS(QString sString, bool bDoEvents) {
    while (!sString.isEmpty()) {
        const int code = platform::windows1252Code(sString.at(0));
        // The character's code is used directly as the virtual key, unlike in PressString: "7" is
        // 55, the key 7 of the top row.
        PressKeyVK(code < 0 ? '?' : code, false, false, false);
        processaSe(bDoEvents);
        sString.remove(0, 1);
    }
}

// The first call leaves Alt in premidas_, so the events of KeyPress carry AltModifier; if Alt
// stayed held after the last call, later keys would carry it too.
void cls2004Keyboard::PressAltkey(long KeyPress) {
    PressKeyVK(VK_MENU, true);
    PressKeyVK(KeyPress);
    PressKeyVK(VK_MENU);
}

void cls2004Keyboard::PressShiftkey(long KeyPress) {
    PressKeyVK(VK_SHIFT, true);
    PressKeyVK(KeyPress);
    PressKeyVK(VK_SHIFT);
}

void cls2004Keyboard::PressAltTecla(const QString& KeyPress) {
    PressKeyVK(VK_MENU, true);
    // Events are processed between characters, so each one is handled while Alt still counts as
    // held.
    PressString(KeyPress, true);
    PressKeyVK(VK_MENU);
}

void cls2004Keyboard::GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock) {
    bCapsLock = bNumLock = bScrollLock = false;
}

bool cls2004Keyboard::IsLockStatus() { return false; }

cls2004Keyboard& Keyboard() {
    // One object, created at the first call, serves all callers of this function, so they share
    // premidas_: a modifier one of them leaves held affects the keys of the next.
    static cls2004Keyboard teclado;
    return teclado;
}

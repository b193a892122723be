// Synthetic key presses sent to the control with the focus, and the lock keys' state.
#pragma once

#include <QString>
#include <Qt>

class cls2004Keyboard {
public:
    // Presses the key that types sKey's first character, with Shift for a capital letter.
    void PressKey(const QString& sKey, bool bHold = false, bool bRelease = false);
    // Types a text character by character.
    void PressString(QString sString, bool bDoEvents = false);
    // Presses (unless bRelease) and releases (unless bHold) one virtual key, 0 to 255; a key
    // above raises an overflow. bCompatible only chose a Windows flag that has no effect here.
    void PressKeyVK(long KeyPress, bool bHold = false, bool bRelease = false, bool bCompatible = false);
    // The platform tells a program nothing of the lock keys: all are reported off.
    void GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock);
    bool IsLockStatus();
    // Like PressString, each character's code pressed as a virtual key.
    void PressStringCAPS(QString sString, bool bDoEvents = false);
    void PressAltkey(long KeyPress);
    void PressShiftkey(long KeyPress);
    // Types a text with Alt held.
    void PressAltTecla(const QString& KeyPress);

private:
    void envia(bool premir, int qtKey, const QString& texto, Qt::KeyboardModifiers extra = {});
    // Shift, Control and Alt held down by earlier presses with bHold.
    Qt::KeyboardModifiers premidas_;
};

// The one keyboard of the program, created on first use.
cls2004Keyboard& Keyboard();

// Moving values between a dialog's members and its controls, with the input checks.
#pragma once

#include <QString>

#include <string>

class CDialog;
class QWidget;

// Thrown by a failed check to stop the exchange; UpdateData catches it.
class CUserException {};

class CDataExchange {
public:
    CDataExchange(CDialog* pDlg, bool bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlg) {}

    QWidget* PrepareCtrl(int nIdc);
    QWidget* PrepareEditCtrl(int nIdc);
    // Gives the last edit box the focus with its text selected, then stops the exchange.
    [[noreturn]] void Fail();

    const bool m_bSaveAndValidate;
    CDialog* const m_pDlgWnd;

    // The integer member read last, so that a failed range check leaves it as it was.
    int* m_pLastInt = nullptr;
    int m_nLastIntBefore = 0;

private:
    QWidget* m_pLastControl = nullptr;
    bool m_bEditLastControl = false;
};

// Decimal integer as the exchange reads it: at most 63 characters, leading blanks and a
// sign allowed, anything after the digits ignored. False when there is no number.
bool ParseExchangeInt(const QString& strText, int* pValue);

// The message of a number outside nMin..nMax, in the window's language.
QString RangeMessage(int nMin, int nMax);

void DDX_Slider(CDataExchange* pDX, int nIdc, int& value);
void DDX_Text(CDataExchange* pDX, int nIdc, int& value);
void DDX_Text(CDataExchange* pDX, int nIdc, std::string& value);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int nMin, int nMax);
void DDX_CBString(CDataExchange* pDX, int nIdc, std::string& value);

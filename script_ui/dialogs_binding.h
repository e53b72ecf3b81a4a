#pragma once
// Script binding of the common dialogs and of MessageDlg, InputBox and InputQuery (module
// "ks_idialogsrtti").

void ksRegisterDialogsBinding();
void ksUnregisterDialogsBinding();

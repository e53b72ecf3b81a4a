#pragma once
// Script binding of controls, forms and the application object (module "ks_iformsrtti"), with
// the constants and enumerations dialog code needs; events through the bridges of events.h.

void ksRegisterFormsBinding();
void ksUnregisterFormsBinding();

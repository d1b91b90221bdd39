// Lets the compiler check the printf-style formats given to our own
// functions.
#pragma once

#define VARX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

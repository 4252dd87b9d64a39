// wsprintfA: the formatter of the user interface library.
#include "internal.h"
#include "kernel32/codepage.h"
#include <stdarg.h>
#include <string.h>

// The platform formats into at most 1024 bytes, terminator included, and
// reports a text that fills them as 1024 long.
static const int kFormatCapacity = 1024;

struct Output {
    char* buffer;
    int length;
};

static void Put(Output& out, char c)
{
    if (out.length < kFormatCapacity - 1)
        out.buffer[out.length++] = c;
}

static void PutPadded(Output& out, const char* text, int length, int width, bool left, char pad)
{
    if (!left)
        for (int i = length; i < width; i++)
            Put(out, pad);
    for (int i = 0; i < length; i++)
        Put(out, text[i]);
    if (left)
        for (int i = length; i < width; i++)
            Put(out, ' ');
}

struct Spec {
    bool left, zero, prefix, wide;
    int width, precision;   // precision -1 when absent
};

static void PutNumber(Output& out, const Spec& spec, unsigned int value, bool negative, int base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = digits[value % base];
        value /= base;
    } while (value);
    if (spec.precision == 0 && count == 1 && reversed[0] == '0')
        count = 0;
    char text[48];
    int length = 0;
    if (negative)
        text[length++] = '-';
    if (spec.prefix && base == 16) {
        text[length++] = '0';
        text[length++] = upper ? 'X' : 'x';
    }
    int signLength = length;
    for (int i = count; i < spec.precision && length < 40; i++)
        text[length++] = '0';
    while (count)
        text[length++] = reversed[--count];
    if (spec.zero && !spec.left && spec.precision < 0) {
        // zeros go between the sign or prefix and the digits
        for (int i = 0; i < signLength; i++)
            Put(out, text[i]);
        PutPadded(out, text + signLength, length - signLength, spec.width - signLength, false, '0');
        return;
    }
    PutPadded(out, text, length, spec.width, spec.left, ' ');
}

static void PutText(Output& out, const Spec& spec, const char* text)
{
    if (!text)
        text = "(null)";
    int length = 0;
    while (text[length] && (spec.precision < 0 || length < spec.precision))
        length++;
    PutPadded(out, text, length, spec.width, spec.left, ' ');
}

static void PutWideText(Output& out, const Spec& spec, const WCHAR* wide)
{
    char narrow[kFormatCapacity];
    int length = 0;
    for (; wide && wide[length] && length < kFormatCapacity - 1; length++) {
        int byte = K1252OfWide(wide[length]);
        narrow[length] = byte < 0 ? '?' : (char)byte;
    }
    narrow[length] = 0;
    PutText(out, spec, wide ? narrow : NULL);
}

static const char* ReadSpec(const char* p, Spec& spec)
{
    spec.left = spec.zero = spec.prefix = spec.wide = false;
    spec.width = 0;
    spec.precision = -1;
    for (;; p++) {
        if (*p == '-') spec.left = true;
        else if (*p == '0') spec.zero = true;
        else if (*p == '#') spec.prefix = true;
        else break;
    }
    while (*p >= '0' && *p <= '9')
        spec.width = spec.width * 10 + (*p++ - '0');
    if (*p == '.') {
        spec.precision = 0;
        for (p++; *p >= '0' && *p <= '9'; p++)
            spec.precision = spec.precision * 10 + (*p - '0');
    }
    if (*p == 'l' || *p == 'w') {
        spec.wide = true;   // "l" means long for numbers (32 bits here too), wide for texts
        p++;
    } else if (*p == 'h') {
        p++;
    }
    return p;
}

static int Format(char* buffer, const char* format, va_list args)
{
    Output out = { buffer, 0 };
    for (const char* p = format; *p; p++) {
        if (*p != '%') {
            Put(out, *p);
            continue;
        }
        Spec spec;
        p = ReadSpec(p + 1, spec);
        switch (*p) {
        case 0:
            p--;
            break;
        case 'd': case 'i': {
            int value = va_arg(args, int);
            PutNumber(out, spec, value < 0 ? 0u - (unsigned int)value : (unsigned int)value, value < 0, 10, false);
            break;
        }
        case 'u':
            PutNumber(out, spec, va_arg(args, unsigned int), false, 10, false);
            break;
        case 'x': case 'X':
            PutNumber(out, spec, va_arg(args, unsigned int), false, 16, *p == 'X');
            break;
        case 'c': case 'C': {
            int value = va_arg(args, int);
            char c = (char)value;
            if (spec.wide || *p == 'C') {
                int byte = K1252OfWide((WCHAR)value);
                c = byte < 0 ? '?' : (char)byte;
            }
            PutPadded(out, &c, 1, spec.width, spec.left, ' ');
            break;
        }
        case 's':
            if (spec.wide)
                PutWideText(out, spec, va_arg(args, const WCHAR*));
            else
                PutText(out, spec, va_arg(args, const char*));
            break;
        case 'S':
            PutWideText(out, spec, va_arg(args, const WCHAR*));
            break;
        default:   // "%%" and anything unknown: the character itself
            Put(out, *p);
            break;
        }
    }
    buffer[out.length] = 0;
    return out.length == kFormatCapacity - 1 ? kFormatCapacity : out.length;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    if (!buffer || !format)
        return 0;
    va_list args;
    va_start(args, format);
    int length = Format(buffer, format, args);
    va_end(args);
    return length;
}

/* doscalls.c: part of the console front end: the clock and standard input of the DOS build, read
   through DOS itself. Only the DOS build links this file; see engine/quiltconf.h. */
#include <stdio.h>
#include <dos.h>
#include "../engine/quiltconf.h"

/* The DOS clock as seconds since 1970: bcc's time() runs one day ahead of it. */
unsigned dosclock(void)
{
    static const int month[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    union REGS in, out;
    unsigned long days;
    int year, mon, day, hour, min, sec, y, m;

    in.h.ah = 0x2C; /* time: CH hour, CL minute, DH second */
    int86(0x21, &in, &out);
    hour = out.h.ch;
    min = out.h.cl;
    sec = out.h.dh;
    in.h.ah = 0x2A; /* date: CX year, DH month, DL day */
    int86(0x21, &in, &out);
    year = out.x.cx;
    mon = out.h.dh;
    day = out.h.dl;
    days = 0;
    for (y = 1970; y < year; y++)
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    for (m = 1; m < mon; m++)
        days += month[m - 1] + (m == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
    days += day - 1;
    return (unsigned)(((days * 24 + hour) * 60 + min) * 60 + sec);
}

/* The next byte of standard input: the runtime's stdin drops every CR, which would join lines
   that end in a lone CR; Ctrl-Z is DOS's end of input. */
int dosinput(void)
{
    static char buffer[512];
    static unsigned length = 0, next = 0;
    union REGS in, out;

    if (next == length) {
        in.h.ah = 0x3F;
        in.x.bx = 0;
        in.x.cx = sizeof buffer;
        in.x.dx = (unsigned)buffer;
        int86(0x21, &in, &out);
        if (out.x.cflag || out.x.ax == 0)
            return EOF;
        length = out.x.ax;
        next = 0;
    }
    return buffer[next] == 0x1A ? EOF : (unsigned char)buffer[next++];
}

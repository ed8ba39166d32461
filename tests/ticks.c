/* ticks.c: prints the BIOS tick count, 18.2 a second since midnight, for timing DOS runs in a
   batch file: TICKS before and after a run, the difference over 18.2 its seconds. */
#include <stdio.h>
#include <dos.h>

int main(void)
{
    union REGS in, out;

    in.h.ah = 0;
    int86(0x1A, &in, &out);
    printf("%u %u\n", out.x.cx, out.x.dx);
    return 0;
}

/* reason.c: the words of the engine's reasons, at the bottom: text appended to a reason as far as
   its room (WHYSIZE bytes) goes. */
#include "engine.h"
#include "reason.h"

/* Appends text to the reason in why, from place at on, as far as it has room; the new end. */
int put(char *why, int at, const char *text)
{
    while (*text != '\0' && at < WHYSIZE - 1)
        why[at++] = *text++;
    why[at] = '\0';
    return at;
}

/* Appends the decimal digits of n, at least 0. */
int putnumber(char *why, int at, wide n)
{
    char digits[24];
    int k = (int)sizeof digits - 1;

    digits[k] = '\0';
    do
        digits[--k] = (char)('0' + n % 10);
    while ((n /= 10) > 0);
    return put(why, at, digits + k);
}

/* Appends "a quilt of H x W blocks". */
int putquilt(char *why, int at, int size, int width)
{
    at = put(why, at, "a quilt of ");
    at = putnumber(why, at, (wide)(size / width));
    at = put(why, at, " x ");
    at = putnumber(why, at, (wide)width);
    return put(why, at, " blocks");
}

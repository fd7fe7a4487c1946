/*
 * A POSIX build is no Windows program, so the answer is zero.
 */
#include "../RunsUnderWine.h"

int RunsUnderWine(void)
{
    return 0;
}

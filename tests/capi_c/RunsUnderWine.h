#ifndef ZV_CAPI_C_RUNS_UNDER_WINE_H
#define ZV_CAPI_C_RUNS_UNDER_WINE_H

/* Non-zero when the program runs under Wine, whose D3DX compiles no
 * effect text with techniques. */
int RunsUnderWine(void);

#endif

/* Compiled as strict C90: the public header must stay usable from C. */
#include <ZarvecC.h>

#include <stdio.h>
#include <string.h>

int main(void)
{
    const char* text = NULL;
    ZVBool atLeast = ZV_FALSE;
    ZVHandle none = 0;
    ZVResult ok = ZV_OK;
    ZVTextureFormat format = ZV_FMT_D24S8;

    ZVVersion_GetString(&text);
    ZVVersion_IsAtLeast(0, 2, 0, &atLeast);
    if (text == NULL || strcmp(text, "0.2.0.0") != 0 || atLeast != ZV_TRUE) {
        printf("capi_c_test: version exports answered wrongly\n");
        return 1;
    }
    if (none != 0 || ok != 0 || format != 9 || ZV_ERR_COM != -17) {
        printf("capi_c_test: interface constants are wrong\n");
        return 1;
    }
    printf("capi_c_test: passed\n");
    return 0;
}

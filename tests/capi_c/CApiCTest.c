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
    ZVMatrix matrix;
    ZVVector3 position;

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
    if (ZVMatrix_Identity(&matrix) != ZV_OK || ZVMatrix_Translate(&matrix, 1.0f, 2.0f, 3.0f) != ZV_OK
        || ZVMatrix_GetPosition(&matrix, &position) != ZV_OK || position.Z != 3.0f
        || ZVMatrix_GetPosition(&matrix, NULL) != ZV_ERR_ARGUMENT) {
        printf("capi_c_test: math exports answered wrongly\n");
        return 1;
    }
    printf("capi_c_test: passed\n");
    return 0;
}

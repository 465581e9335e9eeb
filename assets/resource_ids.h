/* The ids of the program's resources, read by the program and by windres
   (win32/kelmoth.rc): preprocessor lines only. */
#pragma once

/* Sound clips, type "CUSTOM". */
#define KELMOTH_START_CUE 101 /* a run's start */
#define KELMOTH_END_CUE 102   /* a run's end, and the quit */

/* Icon groups and the icon images they name. */
#define KELMOTH_MOON_POINTER 101 /* the pointer during a run */
#define KELMOTH_MOON_POINTER_32 1
#define KELMOTH_MOON_POINTER_16 2
#define KELMOTH_APPLICATION_ICON 1 /* the program file's icon: the lowest id, which the shell takes */
#define KELMOTH_APPLICATION_ICON_32 30001
#define KELMOTH_APPLICATION_ICON_16 30002

/* The version record the file properties show. */
#define KELMOTH_VERSION_RECORD 1

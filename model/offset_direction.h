#pragma once

// Which way the offset moves each reminder's moment: before its time (前) or after it (後).
enum class OffsetDirection { Before, After };

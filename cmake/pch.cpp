// Compiled only to make a precompiled header (cmake/pch.cmake).

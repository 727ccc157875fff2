// Lets a library exist before its folder holds any source.

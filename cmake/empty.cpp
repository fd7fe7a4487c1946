// Keeps a library folder that has no sources yet buildable.

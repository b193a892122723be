// Company configuration (filled by the configuration objects).

namespace zorfe {}

// Shell forms.
